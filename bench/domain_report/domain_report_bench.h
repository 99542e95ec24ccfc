// A domain-wide report of GetDomainDetails over a large generated domain,
// as the reporting application runs it: the network is generated in memory
// and installed, the Corvane module and the ADO component are registered in
// a temporary class registry, and Corvane.MirelInfo, created by ProgID, is
// asked late bound for GetDomainDetails(domain, "", "", REPORT, db,
// ALLSERVERS, "") into a fresh report database.  Prints the rows the
// report's table received, the time and rows per second, the peak memory and
// its growth during the report, and beside them the report database's
// open-once rate measured in the same run.
#pragma once

#include <string>
#include <vector>

#include "network_generator.h"

namespace bench {

struct DomainReportBench {
    const char* program;      // for messages: "domain-summary-bench"
    const char* reportType;   // "Summary", "Applications"
    const char* table;        // the table whose rows are counted
    const char* title;        // the first line of the figures
    const char* missingHint;  // printed when the table received nothing
    simnet::GeneratorOptions network;
    // Further tables of the same report, whose rows count with `table`'s.
    std::vector<std::string> moreTables = {};
};

// Runs the benchmark and prints its figures; exits the program on failure.
int RunDomainReportBench(const DomainReportBench& setup);

}  // namespace bench
