// White space, glue and tags where they meet functions, choices and conditions.
VAR n = 2
VAR blank = " "
VAR empty = ""
VAR word = "word"
Start {n > 1:of|no} line.
{greet()} {greet()}
Glue at end <>
{n == 2: continues} here.
Mixed <> glue <> twice.
Function glue: {join()}end.
    Indented text with trailing spaces   
A line with #a #b tags # c   d
{n} { n }  {"spaced"  }  .
Words<>
<>together.
Early <> glue, then the line ends.
Plain text after a line with glue.
A tag ends this line #last
Plain text after a tagged line.
{lines()}Plain text after a function's lines.
{n} starts this line.
{word} starts this one.
{blank}follows a blank variable.
{empty}follows an empty one.
{blank}<> is glued to the line before.
* A choice with {n} items # choice tag {n}
  After the choice.
* [Hidden {n}] Shown text
- Gathered <>
 with glue.
Conditional {n: {n} lines|no lines}.
-> END
== function greet() ==
~ return "hey"
== function join() ==
joined <>
== function lines() ==
First line of a function.
Second line of a function.
