// Where inkjs differs from ink's reference runtime: whole float results become
// integers there, and its integer division and INT() round negatives down.
VAR f = 1.5
~ f = f + 0.5
{f / 4} {-7 / 2} {INT(-3.5)} {(2.5 * 2) / 4}
-> END
