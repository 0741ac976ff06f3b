// External functions bound by the host.
EXTERNAL add(a, b)
EXTERNAL greet(name)
EXTERNAL ping()
Sum {add(2, 3)} and {greet("Bo")}.
~ ping()
After the ping.
~ temp x = add(10, -4)
Got {x}.
-> END
== function add(a, b) ==
~ return a - b
== function greet(name) ==
~ return "hello " + name
== function ping() ==
~ return
