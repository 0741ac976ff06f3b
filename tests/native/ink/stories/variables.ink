// Globals, temporaries, constants, strings, numbers and divert targets in variables.
CONST LIMIT = 10
VAR score = 5
VAR ratio = 0.25
VAR name = "Ada"
VAR flag = true
VAR target = -> there
~ temp local = score * 3
~ score += 2
~ score -= 1
~ ratio = ratio * 3
Score {score}, local {local}, ratio {ratio}, limit {LIMIT}.
{name + " Lovelace"} {name == "Ada"} {name != "Bob"} {"Lovelace" ? "love"} {"abc" !? "z"}
{7 / 2} {7 % 3} {7.5 / 2} {2.5 * 2.5} {POW(2, 10)} {FLOOR(3.7)} {CEILING(3.2)} {INT(3.9)} {FLOAT(3) / 2}
{MIN(3, 9)} {MAX(3, 9)} {-score} {not flag} {flag and score > 3} {flag or false} {score >= 6} {score <= 5}
{"x" + 2} {1 + 0.5} {true + 1}
~ flag = not flag
~ name = name + "!"
-> target
== there ==
Diverted through a variable. {flag}
~ target = -> elsewhere
-> target
== elsewhere ==
Elsewhere, ratio {ratio > 0.5}.
-> END
