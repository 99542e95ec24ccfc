// call: one object, its property puts in order, then one member.
#include <iostream>

#include "commands.h"
#include "errors.h"
#include "invoke.h"
#include "print.h"

namespace host {
namespace {

// The help of the run command refers here for the forms of values, so a change to those forms must
// keep both texts true.
const char* const kCallHelp =
    "Usage: corvane-host call PROGID [--json] [--put NAME=VALUE]... MEMBER [ARG...]\n"
    "\n"
    "Creates one object of the class PROGID, sets each --put property in the\n"
    "order given, then calls MEMBER (found by name, without regard to case).\n"
    "The ARGs are MEMBER's [in] parameters in order; trailing optional ones may\n"
    "be left off.  The host supplies the [out] parameters and the return value\n"
    "itself and prints them, one per line, as NAME=VALUE with the parameter\n"
    "names of the type library (an array prints one NAME[i]=VALUE line per\n"
    "element).  Options come before MEMBER: everything after it is an ARG.\n"
    "\n"
    "Options:\n"
    "  --put NAME=VALUE  set the property NAME first (in the order given)\n"
    "  --json            print each result as NAME=JSON instead: one line per\n"
    "                    result, texts as JSON strings, numbers bare, true/false,\n"
    "                    null for an empty value, an array as one JSON array\n"
    "\n"
    "Values (ARG and the VALUE of --put):\n"
    "  anything       a text (BSTR)\n"
    "  text:...       a text, even one that starts like the forms below\n"
    "  i4:N  ui4:N    a 32-bit signed / unsigned integer, decimal or 0x hex\n"
    "  bool:true      bool:false\n"
    "  -              an omitted optional argument\n"
    "  recordset:FILE:QUERY\n"
    "                 a Recordset of the ADO component on the database FILE and\n"
    "                 QUERY, for the recordset settings (host-recordset mode)\n"
    "A parameter declared as an enumeration also takes its members' names.\n"
    "\n"
    "A failure prints its code and description and exits with status 1.\n"
    "\n"
    "Examples:\n"
    "  corvane-host call Corvane.MirelInfo GetOS SERVER01\n"
    "  lptszOSName=Unknown\n"
    "  corvane-host call Corvane.MirelInfo --put bstrInteractive=n \\\n"
    "      GetComputersInDomain DOMAIN db.mdb ui4:0\n"
    "  lRecCount=0\n"
    "  corvane-host call Pellmoor.ScanProfileHelper --json GetComputerList CORP ui4:0x30\n"
    "  pvarEntriesRead=2\n"
    "  pvarComputers=[\"CORPDC01\",\"CORPXP01\"]\n"
    "  pbSuccess=true\n";

// Works in three stages: split the command line, prepare each put and the call, then execute them
// in that order. The object is asked for only after the split, so an unknown option or a missing
// MEMBER ends the command before that.
int RunCall(Session& session, Args args)
{
    if (args.empty()) throw UsageError("missing PROGID");
    std::string progId = args[0];
    std::vector<std::pair<std::string, Literal>> puts;
    bool json = false;
    size_t next = 1;
    // Options end at the first argument that does not begin with "--". A later "--json" is
    // therefore passed to MEMBER as a text, and a single "-" is not taken for an option.
    for (; next < args.size() && args[next].rfind("--", 0) == 0; ++next) {
        std::string setting;
        if (args[next] == "--json") {
            json = true;
            continue;
        }
        if (args[next] == "--put") {
            if (next + 1 >= args.size()) throw UsageError("--put needs NAME=VALUE");
            setting = args[++next];
        } else if (args[next].rfind("--put=", 0) == 0) {
            // The prefix "--put=" is six characters long, so "--put=IsMDB=i4:1" leaves
            // "IsMDB=i4:1".
            setting = args[next].substr(6);
        } else {
            throw UsageError("unknown option '" + args[next] + "'");
        }
        // Only the first '=' separates, so a value may hold more of them: "a=b=c" sets a to "b=c".
        // An empty name is refused, while "a=" passes an empty value on.
        size_t equals = setting.find('=');
        if (equals == std::string::npos || equals == 0)
            throw UsageError("--put needs NAME=VALUE, got '" + setting + "'");
        puts.emplace_back(setting.substr(0, equals), ParseLiteral(setting.substr(equals + 1)));
    }
    if (next >= args.size()) throw UsageError("missing MEMBER");
    std::string memberName = args[next];
    std::vector<Literal> values;
    for (++next; next < args.size(); ++next) values.push_back(ParseLiteral(args[next]));

    // The prepared steps keep a pointer to this object, so it has to stay in place until the last
    // one has run.
    DispObject& object = session.Object(progId);
    // Every name and count is checked before the first put changes anything.
    std::vector<PreparedInvoke> steps;
    for (auto& [name, value] : puts) steps.push_back(PreparePut(object, name, std::move(value)));
    steps.push_back(PrepareCall(object, memberName, std::move(values)));

    std::vector<Output> outputs;
    // Each step overwrites the outputs of the one before. Puts answer none and the call comes
    // last, so its results are what remains. A step that fails throws out of the loop: nothing is
    // printed, and the puts already made are not undone.
    for (const PreparedInvoke& step : steps) outputs = Execute(step, session.Values());
    for (const Output& output : outputs) {
        if (json)
            PrintJsonValue(std::cout, output.name, *output.value->Get());
        else
            PrintValue(std::cout, output.name, *output.value->Get());
    }
    return kExitOk;
}

}  // namespace

const Command kCallCommand{"call", "call PROGID [--json] [--put NAME=VALUE]... MEMBER [ARG...]",
                           "set properties, call a member, print its results", kCallHelp, RunCall};

}  // namespace host
