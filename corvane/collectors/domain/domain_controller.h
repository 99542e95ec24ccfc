// The controller of a report's domain, as this computer's view of the
// network names it: shared by the domain reports and the user reports.
#pragma once

#include "corvane/framework/base_info.h"

namespace corvane {

// NetGetDCName for the collector's domain name: the controller ("\\NAME")
// into `controller` and 1; or 0 after reporting the failure (item "Domain
// controller", step "GetDomainController") or an exception (area "Domain
// Summary").
int FindDomainController(CBaseInfo& collector, WString& controller);

}  // namespace corvane
