#pragma once
// A small compiled ink story for the targets that run one.

namespace fuzz {

// Choices (once-only, sticky, a thread), a function with a temporary, globals of every
// kind, a list and a divert target.
inline constexpr char kInkStory[] =
    R"J({"inkVersion":21,"root":[[{"->":"hub"},["done",{"#n":"g-0"}],null],"done",{"hub":[["^Hub ","ev",{"CNT?":"hub"},)J"
    R"J("out","/ev","\n","thread",{"->":"side"},"ev","str","^Go","/str","/ev",{"*":"hub.0.c-0","flg":20},)J"
    R"J("ev","str","^Stay","/str","/ev",{"*":"hub.0.c-1","flg":4},{"c-0":["ev",{"VAR?":"n"},1,"+",)J"
    R"J({"VAR=":"n","re":true},"/ev","^Gone ","ev",{"f()":"twice"},"out","/ev","\n",{"->":"hub"},{"#f":5}],)J"
    R"J("c-1":["ev",{"VAR?":"items"},{"VAR?":"b"},"+",{"VAR=":"items","re":true},"/ev","^Stayed","\n",)J"
    R"J({"->":"target","var":true},{"#f":5}]}],{"#f":1}],"side":[["ev","str","^Side","/str","/ev",)J"
    R"J({"*":"side.0.c-0","flg":20},{"c-0":["^Sided","\n","end",{"#f":5}]}],null],"twice":[)J"
    R"J(["ev",{"VAR?":"n"},2,"*","/ev",{"temp=":"t"},"ev",{"VAR?":"t"},"/ev","~ret",null],null],)J"
    R"J("global decl":["ev",1,{"VAR=":"n"},0.5,{"VAR=":"f"},"str","^s","/str",{"VAR=":"s"},)J"
    R"J({"list":{"items.a":1}},{"VAR=":"items"},{"^->":"hub"},{"VAR=":"target"},"/ev","end",null]}],)J"
    R"J("listDefs":{"items":{"a":1,"b":2,"c":3}}})J";

}  // namespace fuzz
