// The local security authority as the samba backend answers it: other
// computers' policies over lsarpc (lsarpc_client.h); this computer's, and
// handles and buffers the backend did not hand out, stay the simulated
// network's.  Windows signatures, for net_table.cpp.
#pragma once

#include "platform/security.h"

namespace samba {

NTSTATUS NTAPI OpenPolicy(PLSA_UNICODE_STRING SystemName, PLSA_OBJECT_ATTRIBUTES ObjectAttributes,
                          ACCESS_MASK DesiredAccess, PLSA_HANDLE PolicyHandle);
NTSTATUS NTAPI ClosePolicy(LSA_HANDLE ObjectHandle);
NTSTATUS NTAPI FreeLsaMemory(PVOID Buffer);
NTSTATUS NTAPI QueryInformationPolicy(LSA_HANDLE PolicyHandle, POLICY_INFORMATION_CLASS InformationClass,
                                      PVOID* Buffer);
NTSTATUS NTAPI EnumerateTrustedDomains(LSA_HANDLE PolicyHandle, PLSA_ENUMERATION_HANDLE EnumerationContext,
                                       PVOID* Buffer, ULONG PreferedMaximumLength, PULONG CountReturned);
NTSTATUS NTAPI EnumerateAccountsWithUserRight(LSA_HANDLE PolicyHandle, PLSA_UNICODE_STRING UserRight,
                                              PVOID* Buffer, PULONG CountReturned);

}  // namespace samba
