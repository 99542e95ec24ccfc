// A computer's "printers": the printers it holds as a print server, shared
// or not, with the texts and state EnumPrintersW answers at level 2.
#include <unordered_set>

#include "named_bits.h"
#include "platform/printing.h"
#include "platform/sim/names.h"
#include "platform/wtext.h"
#include "sections.h"

namespace sim::loader {

namespace {

// The spooler keeps printer names to 220 characters and share names to 80;
// neither holds a backslash or a comma.
constexpr size_t kMaxPrinterName = 220;
constexpr size_t kMaxShareName = 80;
constexpr size_t kMaxPrinterText = 256;

// The limit differs for printer and share names, and the caller's wording for the name goes into
// the error. Length is counted on the converted text, and an empty name is refused.
WString ReadPrinterName(const Node& node, size_t limit, const char* what)
{
    WString name = node.Text();
    if (name.empty() || name.size() > limit || name.find_first_of(u"\\,") != WString::npos)
        node.Fail(std::string("invalid ") + what + " \"" + node.Utf8() + "\" (1 to " + std::to_string(limit) +
                  " characters, no backslash or comma)");
    return name;
}

// Tells a missing text from an empty one. A missing field gives the interned fallback, or nullptr
// when the fallback is empty, whereas a field given as "" gives a pointer to an empty text. Port
// and driver therefore always have a text, while comment and location may be null.
const WString* ReadText(const Fields& fields, const char* name, const WString& fallback, Network& network)
{
    auto node = fields.Get(name);
    if (!node) return fallback.empty() ? nullptr : network.texts.Intern(fallback);
    WString text = node->Text();
    if (text.size() > kMaxPrinterText)
        node->Fail("text longer than " + std::to_string(kMaxPrinterText) + " characters");
    return network.texts.Intern(text);
}

// These words are the whole vocabulary of "status"; a new state needs an entry here to be usable
// in a description.
uint32_t ReadStatus(const Node& node)
{
    return ReadNamedBits(node, {{"paused", PRINTER_STATUS_PAUSED},
                                {"error", PRINTER_STATUS_ERROR},
                                {"pendingDeletion", PRINTER_STATUS_PENDING_DELETION},
                                {"paperJam", PRINTER_STATUS_PAPER_JAM},
                                {"paperOut", PRINTER_STATUS_PAPER_OUT},
                                {"manualFeed", PRINTER_STATUS_MANUAL_FEED},
                                {"paperProblem", PRINTER_STATUS_PAPER_PROBLEM},
                                {"offline", PRINTER_STATUS_OFFLINE},
                                {"busy", PRINTER_STATUS_BUSY},
                                {"printing", PRINTER_STATUS_PRINTING},
                                {"outputBinFull", PRINTER_STATUS_OUTPUT_BIN_FULL},
                                {"notAvailable", PRINTER_STATUS_NOT_AVAILABLE},
                                {"waiting", PRINTER_STATUS_WAITING},
                                {"processing", PRINTER_STATUS_PROCESSING},
                                {"initializing", PRINTER_STATUS_INITIALIZING},
                                {"warmingUp", PRINTER_STATUS_WARMING_UP},
                                {"tonerLow", PRINTER_STATUS_TONER_LOW},
                                {"noToner", PRINTER_STATUS_NO_TONER},
                                {"userIntervention", PRINTER_STATUS_USER_INTERVENTION},
                                {"doorOpen", PRINTER_STATUS_DOOR_OPEN}});
}

}  // namespace

// Returns a list the caller owns, in the order of the array. Names are validated and checked for
// repeats before they are interned. The printers hold pointers to texts kept by the network, so
// the list depends on that network staying alive.
std::unique_ptr<std::vector<Printer>> ReadPrinters(const Node& node, Network& network)
{
    node.ExpectArray();
    auto printers = std::make_unique<std::vector<Printer>>();
    printers->reserve(node.json.size());
    // Kept apart, so a share may have the same name as a printer; only two printers or two shares
    // can clash.
    std::unordered_set<WString> names, shares;
    for (size_t i = 0; i < node.json.size(); ++i) {
        Fields fields(node.Element(i), {"name", "share", "port", "driver", "comment", "location", "status", "jobs"});
        Printer printer;
        const Node nameNode = fields.Required("name");
        const WString name = ReadPrinterName(nameNode, kMaxPrinterName, "printer name");
        // Upper-casing makes "Laser" and "LASER" the same printer name; the error is placed at the
        // later one.
        if (!names.insert(ToUpperText(name)).second) nameNode.Fail("duplicate printer name \"" + nameNode.Utf8() + "\"");
        printer.name = network.texts.Intern(name);
        // A printer without "share" keeps the initial shareName of Printer, and no share name is
        // made up from the printer's name.
        if (auto share = fields.Get("share")) {
            const WString shareName = ReadPrinterName(*share, kMaxShareName, "share name");
            if (!shares.insert(ToUpperText(shareName)).second)
                share->Fail("duplicate share name \"" + share->Utf8() + "\"");
            printer.shareName = network.texts.Intern(shareName);
        }
        printer.portName = ReadText(fields, "port", u"LPT1:", network);
        printer.driverName = ReadText(fields, "driver", u"Generic / Text Only", network);
        printer.comment = ReadText(fields, "comment", WString(), network);
        printer.location = ReadText(fields, "location", WString(), network);
        // Without "status" the initial state of Printer stays.
        if (auto status = fields.Get("status")) printer.status = ReadStatus(*status);
        // The job count is taken as described, 0 when left out, and is not tied to the status: a
        // printer may be "printing" with no jobs.
        printer.jobs = static_cast<uint32_t>(fields.Number("jobs", 0, 0, 0xFFFFFFFF));
        printers->push_back(printer);
    }
    return printers;
}

}  // namespace sim::loader
