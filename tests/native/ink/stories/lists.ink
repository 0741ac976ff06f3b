// Lists and their operations.
LIST colours = red, (green), blue, yellow
LIST sizes = small = 1, (medium = 5), large = 10
VAR mix = (red, blue)
VAR empty = ()
{colours} / {mix} / {sizes} / {empty}
{mix + green} / {mix - red} / {mix ^ (blue, yellow)} / {LIST_COUNT(mix)}
{LIST_MIN(mix)} {LIST_MAX(mix)} {LIST_VALUE(mix)} {LIST_ALL(green)} / {LIST_INVERT(mix)}
{mix ? red} {mix ? (red, yellow)} {mix !? yellow} {mix has blue} {mix hasnt green}
{mix == (blue, red)} {mix != (red)} {(red) < (blue)} {(yellow) > (blue)} {mix >= (red)} {mix <= (blue, yellow)}
{colours + 1} {(blue) - 1} {colours(3)} {LIST_RANGE(LIST_ALL(colours), green, yellow)} {LIST_RANGE(LIST_ALL(sizes), 2, 10)}
~ mix += yellow
~ mix -= red
~ empty = mix ^ ()
Now {mix}, empty {empty}, all of empty {LIST_ALL(empty)}.
{small + 5} {sizes ? medium} {mix and sizes} {empty or mix}
{LIST_RANDOM(LIST_ALL(colours))} {LIST_RANDOM(LIST_ALL(colours))} {LIST_RANDOM(mix)}
-> END
