// The domain summary over a large domain: GetDomainDetails "Summary" over a
// generated single-domain network (see bench/domain_report), rows of
// tblDomainSummary per second and peak memory beside the report database's
// open-once rate.
//
//   domain-summary-bench [COMPUTERS]      (default 2000)
#include <cstdio>
#include <cstdlib>

#include "bench/domain_report/domain_report_bench.h"

int main(int argc, char** argv)
{
    const long computers = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 2000;
    bench::DomainReportBench setup{"domain-summary-bench", "Summary", "tblDomainSummary", "domain summary",
                                  "is PrepareDomainSummary in place?", {}};
    if (computers < 1 || computers > 9999999) {
        std::fprintf(stderr, "usage: domain-summary-bench [COMPUTERS]  (1 to 9999999)\n");
        return 1;
    }
    setup.network = {static_cast<uint32_t>(computers), 1, 7};
    return bench::RunDomainReportBench(setup);
}
