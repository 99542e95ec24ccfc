// Handing a chosen host list to the report of its kind.  The shares of a
// domain and its installed applications are collected by their own
// collectors; until those exist the two reports take the list and collect
// nothing.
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

int DomainInfo::PrepareApplicationSummary(const SERVER_INFO_101*, DWORD, enumSCANOPTION) { return 1; }

}  // namespace corvane
