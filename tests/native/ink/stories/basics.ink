// Text, glue, tags and white space.
Hello, world! # greeting # first
This line   has    extra   spaces.
   Leading spaces go.
Glue joins <>
this line.
A line # with a tag # and another
# tag on its own line
Text after a tag-only line.
{"Printed"} value {1 + 2} and {true}.
Two
<> parts glued at the start.
A tag with {"dyn" + "amic"} text # tag {2 * 3} here
Escaped \# hash and \{ braces \}.
-> END
