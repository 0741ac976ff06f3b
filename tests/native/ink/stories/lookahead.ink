// Line ends followed by assignments, and what may still join the line after them.
VAR n = 1
VAR s = "text"
VAR blank = " "
VAR f = 1.5
A line, then an assignment and plain text.
~ n = n + 1
Plain text after it: {n}.
A line, then an assignment and a printed number.
~ n = n - 3
{n} is printed first.
A line, then an assignment and glue.
~ n = n + 1
<> joined to the line before.
A line, then an assignment and a tag.
~ n = n + 2
# a tag after an assignment
Text after the tag.
A line, then two assignments.
~ n = n + 1
~ n = n * 2
Text after them: {n}.
A line, then an assignment to a string.
~ s = s + "s"
{s} printed after it.
A line, then an assignment to a float.
~ f = f + 1
{f} printed after it.
A line, then an assignment and a blank print.
~ n = 5
{blank}after a blank variable.
A line, then a temporary.
~ temp t = n + 1
{t} is the temporary.
Print, then assign: {n}
~ n = n + 1
{n}
{add(n)} from a function, {n} after it.
* [Go on]
  ~ n = n + 1
  After the choice: {n}.
* [Stop]
- -> END
== function add(x) ==
~ n = n + x
~ return n
