// Sequences, cycles, once-only lists, shuffles and random numbers.
VAR rolls = ""
VAR laps = 0
-> loop
== loop ==
{stopping|one|two|three} - {cycle:a|b|c} - {once:first|second} - {shuffle:w|x|y|z} - {shuffle stopping:p|q|r}
~ rolls = rolls + "{RANDOM(1, 6)}"
~ laps++
{laps < 6: -> loop}
~ SEED_RANDOM(42)
Seeded {RANDOM(1, 100)} {RANDOM(1, 100)} {shuffle:m|n|o}
Rolls {rolls}.
* Again -> loop2
== loop2 ==
{~hot|cold|warm} {&day|night} {!only once} {RANDOM(-5, 5)}
~ laps++
{laps < 10: -> loop2}
-> END
