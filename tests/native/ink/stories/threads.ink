// Threads gather choices from several places.
VAR door = false
-> room
== room ==
In the room.
<- window
<- table
* [Leave] You leave. -> END
== window ==
A window.
* Look out
  Rain.
  -> room
== table ==
A table.
* {not door} Open the drawer
  ~ door = true
  A key.
  -> room
* Sit
  -> DONE
