// Mira's first date: the station's gardens at night.
VAR dialogProgress = 0
VAR pic = 1
VAR talkingCharacter = "default"
-> arrival
== arrival ==
~ dialogProgress = 10
You made it! I was starting to think the shuttle had lost you.
* [Sorry, the docking queue was endless.] -> gardens
* [I would never miss this.] -> gardens
== gardens ==
~ dialogProgress = 40
The gardens are quiet at this hour. Shall we walk up to the viewing deck?
* [Lead the way.] -> deck
* [Only if you tell me a secret first.] -> secret
== secret ==
~ dialogProgress = 60
My secret? I still count the stars before I fall asleep.
* [Then count them with me tonight.] -> deck
== deck ==
~ dialogProgress = 80
Look, the ring lights are coming on. I love this moment.
* [Goodnight, Mira.] -> END
