// The security policy a computer answers with: its own, its domain's at a
// controller, or that of a fresh installation when none is described.
#pragma once

#include "platform/sim/model.h"

namespace sim {

const SecurityPolicy& PolicyOf(const Network& network, const Computer& computer);

// The number of audit categories a computer's authority keeps: Windows NT 4
// has seven (system to account management), Windows 2000 and later add
// directory service access and account logon.
uint32_t AuditCategoriesOf(const Computer& computer);

}  // namespace sim
