// Tunnels and threads with parameters, knots with parameters, nested calls.
VAR trips = 0
-> start
== start ==
-> visit("market", 2) ->
-> visit("harbour", 1) ->
Home after {trips} trips.
-> chat("Mara")
== visit(place, times) ==
~ trips += times
Off to the {place}{times > 1: twice}.
{ place == "harbour":
  -> inner ->
}
->->
== inner ==
A detour inside the harbour.
->->
== chat(who) ==
<- topic("weather", who)
<- topic("news", who)
* [Say goodbye to {who}] Goodbye, {who}. -> farewell(who)
== topic(subject, who) ==
* Talk about the {subject}
  {who} talks about the {subject}.
  -> chat(who)
== farewell(who) ==
{who} waves{trips > 2:, tired}.
-> END
