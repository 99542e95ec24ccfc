// Handing a chosen host list to the report of its kind.
#include "corvane/collectors/domain/domain_info.h"

namespace corvane {

void DomainInfo::HandOnHostList(int kind, const SERVER_INFO_101* hosts, DWORD count, enumSCANOPTION scanOption)
{
    switch (kind) {
        case kDomainSummaryReport:
            PrepareDomainSummary(hosts, count, scanOption);
            break;
        case kShareReport:
            PrepareShareSummary(hosts, count, scanOption);
            break;
        case kApplicationReport:
            PrepareApplicationSummary(hosts, count, scanOption);
            break;
        default:
            break;
    }
}

}  // namespace corvane
