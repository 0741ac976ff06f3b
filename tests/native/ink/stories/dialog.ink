// A dates dialogue: the variables, "id:" tags and "$next" answers the dates screens read.
VAR dialogProgress = 0
VAR pic = 1
VAR zoom = 0
VAR point_x = -1
VAR point_y = -1
VAR zoom_time = -1
VAR talkingCharacter = "default"
VAR optionsAlignRight = false
-> meeting
== meeting ==
~ dialogProgress = 10
Hi there. Nice to meet you! How are you? #id:IDS_DATE_HELLO
* [$next]
  -> talk
== talk ==
~ pic = 2
~ zoom = 200
~ point_x = 50
~ point_y = 50
~ zoom_time = 300
~ talkingCharacter = "anna_friend"
~ dialogProgress = 40
So. What would you like?
* Coffee, please. #id:IDS_ANSWER_COFFEE
  Coffee it is.
  -> evening
* Tea.
  Tea then.
  -> evening
== evening ==
~ dialogProgress = 80
~ optionsAlignRight = true
~ talkingCharacter = "default"
That was lovely.
* [Goodbye]
  -> END
* [See you again]
  Bye!
  -> END
