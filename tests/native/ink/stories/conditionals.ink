// Conditions: inline, multi-line, switches, and reads of counts.
VAR mood = 2
VAR seen = false
{mood > 1: Happy|Sad}, {seen: seen|unseen}.
{
  - mood == 0: Zero.
  - mood == 1: One.
  - else: Many.
}
{ mood:
  - 1: Switch one.
  - 2: Switch two.
  - else: Switch other.
}
{ seen:
  Already seen.
- else:
  Not seen yet.
  ~ seen = true
}
{not seen: never} {seen && mood == 2: both} {mood != 2 || seen: either}
* {mood == 2} [Choose two] Two chosen.
* {mood == 3} Three chosen.
- {CHOICE_COUNT()} choices were left.
-> END
