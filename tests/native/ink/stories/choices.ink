// Once-only, sticky, fallback and conditional choices, with gathers.
VAR asked = 0
-> start
== start ==
Pick one.
* Apple [pie] with cream # fruit
  You chose apple.
* [Banana]
  You chose banana.
+ {asked > 1} Sticky when asked
  Sticky taken.
* (cherry) Cherry
  Cherry it is.
- (after) ~ asked = asked + 1
{asked < 4: -> start}
-> second
== second ==
Now nested.
* Outer
  ** Inner one
     Inner chosen.
  ** Inner two
  -- Gathered inner.
* Other
- Gathered outer. {start.cherry} {start.after}
-> fallback
== fallback ==
* Only once -> fallback
* -> 
  The fallback runs.
  -> invisible
== invisible ==
Before the invisible default.
* -> ends
== ends ==
The end.
-> END
