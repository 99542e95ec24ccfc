// The domain share summary over a large domain: GetDomainDetails "Shares"
// over a generated single-domain network whose computers each have SHARES
// shares beside their administrative ones (see bench/domain_report), the
// rows of tblDisk, tblDiskSecurity and tblOther per second and peak memory
// beside the report database's open-once rate.
//
//   share-summary-bench [COMPUTERS [SHARES]]      (default 2000 and 10)
#include <cstdio>
#include <cstdlib>

#include "bench/domain_report/domain_report_bench.h"

int main(int argc, char** argv)
{
    const long computers = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    const long shares = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 10;
    if (computers < 1 || computers > 9999999 || shares < 0 || shares > 1000) {
        std::fprintf(stderr, "usage: share-summary-bench [COMPUTERS [SHARES]]  (1 to 9999999, 0 to 1000)\n");
        return 1;
    }
    bench::DomainReportBench setup{"share-summary-bench",
                                   "Shares",
                                   "tblDisk",
                                   "domain share summary",
                                   "is PrepareShareSummary in place?",
                                   {},
                                   {"tblDiskSecurity", "tblOther"}};
    setup.network = {static_cast<uint32_t>(computers), 1, 7};
    setup.network.shares = static_cast<uint32_t>(shares);
    return bench::RunDomainReportBench(setup);
}
