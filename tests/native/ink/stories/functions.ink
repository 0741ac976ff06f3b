// Functions, return values, recursion, reference parameters and tunnels.
VAR total = 0
~ temp n = fact(5)
Factorial {n}.
~ add_to(total, 7)
Total {total}.
Inline {twice(3)} and {shout("hi")}.
A function's text   {say()}   joins in.
-> tunnel_a ->
Back from the tunnel.
-> tunnel_b -> after
== after ==
After the override.
~ temp t = 1
~ bump(t)
~ bump(t)
Temp {t}.
-> END
== function fact(x) ==
{ x <= 1:
  ~ return 1
}
~ return x * fact(x - 1)
== function add_to(ref v, amount) ==
~ v = v + amount
== function bump(ref v) ==
~ v++
== function twice(x) ==
~ return x * 2
== function shout(s) ==
~ return s + "!"
== function say() ==
   said   
== tunnel_a ==
In tunnel A.
->->
== tunnel_b ==
In tunnel B.
->-> after
