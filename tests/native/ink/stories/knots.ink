// Knots, stitches, labels, visit counts and turns.
-> hub
== hub ==
= entry
Hub visit {hub} entry {entry}.
Turns so far {TURNS()}, since hub {TURNS_SINCE(-> hub)}.
* To the garden -> garden
* To the tower -> tower.base
* {garden && tower} Leave -> finish
== garden ==
The garden.
- (loop) Looping {loop} time{loop > 1:s}.
{ loop < 3: -> loop }
-> hub
== tower ==
= base
Tower base.
-> top
= top
Tower top, base seen {base} time(s), tower {tower}.
-> hub
== finish ==
Visits: hub {hub}, garden {garden}, tower {tower}, finish {finish}.
Since garden {TURNS_SINCE(-> garden)}.
-> END
