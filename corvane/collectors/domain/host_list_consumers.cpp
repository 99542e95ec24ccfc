// Handing a chosen host list to the report of its kind.  The shares of a
// domain are collected by their own collector; until it exists that report
// takes the list and collects nothing.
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

int DomainInfo::PrepareShareSummary(const SERVER_INFO_101*, DWORD, enumSCANOPTION) { return 1; }


}  // namespace corvane
