// Mira's second date: a race through the asteroid belt.
VAR dialogProgress = 0
VAR pic = 1
VAR talkingCharacter = "default"
-> hangar
== hangar ==
~ dialogProgress = 10
I borrowed two racing skiffs. Don't ask from whom.
* [I won't ask. Which one is mine?] -> belt
* [Are we going to get arrested?] -> worry
== worry ==
~ dialogProgress = 30
Only if they catch us, and nobody catches me.
* [Fine, let's race.] -> belt
== belt ==
~ dialogProgress = 70
You fly better than you let on. Same time next week?
* [Same time next week.] -> END
* [Only if I get the faster skiff.] -> END
