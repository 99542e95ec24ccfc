// The applications summary over a large domain: GetDomainDetails
// "Applications" over a generated single-domain network whose computers
// hold APPLICATIONS uninstall entries (a third in the 32-bit view of the
// 64-bit ones) and 300 services each (see bench/domain_report); rows of
// tblApplicationSummary per second and peak memory beside the report
// database's open-once rate.
//
//   application-summary-bench [COMPUTERS [APPLICATIONS]]      (default 2000, 200)
#include <cstdio>
#include <cstdlib>

#include "bench/domain_report/domain_report_bench.h"

int main(int argc, char** argv)
{
    const long computers = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    const long applications = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 200;
    if (computers < 1 || computers > 9999999 || applications < 0 || applications > 10000) {
        std::fprintf(stderr, "usage: application-summary-bench [COMPUTERS [APPLICATIONS]]  (1 to 9999999, 0 to 10000)\n");
        return 1;
    }
    bench::DomainReportBench setup{"application-summary-bench", "Applications", "tblApplicationSummary",
                                  "applications summary", "is PrepareApplicationSummary in place?", {}};
    setup.network = {static_cast<uint32_t>(computers), 1, 7, static_cast<uint32_t>(applications), 300};
    return bench::RunDomainReportBench(setup);
}
