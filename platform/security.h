// The security family (ADVAPI32): security identifiers and their lookups,
// security descriptors with their access lists, and the local security
// authority's policy (LSA).  Descriptors the calls hand out are released
// with LocalFree, SID texts and SIDs from the string conversions with
// LocalFree, LSA results with LsaFreeMemory, policy handles with LsaClose.
#pragma once

#include "kernel.h"

#ifdef _WIN32
#include <aclapi.h>
#include <ntsecapi.h>
#include <sddl.h>
#include <windows.h>
#else

// ---- Access rights ----
#define DELETE 0x00010000
#define READ_CONTROL 0x00020000
#define WRITE_DAC 0x00040000
#define WRITE_OWNER 0x00080000
#define SYNCHRONIZE 0x00100000
#define STANDARD_RIGHTS_REQUIRED 0x000F0000
#define STANDARD_RIGHTS_READ READ_CONTROL
#define STANDARD_RIGHTS_WRITE READ_CONTROL
#define STANDARD_RIGHTS_EXECUTE READ_CONTROL
#define STANDARD_RIGHTS_ALL 0x001F0000
#define SPECIFIC_RIGHTS_ALL 0x0000FFFF
#define ACCESS_SYSTEM_SECURITY 0x01000000
#define MAXIMUM_ALLOWED 0x02000000
#define GENERIC_READ 0x80000000
#define GENERIC_WRITE 0x40000000
#define GENERIC_EXECUTE 0x20000000
#define GENERIC_ALL 0x10000000

// ---- Security identifiers ----
struct SID_IDENTIFIER_AUTHORITY {
    BYTE Value[6];
};
typedef SID_IDENTIFIER_AUTHORITY* PSID_IDENTIFIER_AUTHORITY;

struct SID {
    BYTE Revision;
    BYTE SubAuthorityCount;
    SID_IDENTIFIER_AUTHORITY IdentifierAuthority;
    DWORD SubAuthority[ANYSIZE_ARRAY];
};
typedef PVOID PSID;

#define SID_REVISION 1
#define SID_MAX_SUB_AUTHORITIES 15
#define SECURITY_MAX_SID_SIZE 68

#define SECURITY_NULL_SID_AUTHORITY \
    {                               \
        {                           \
            0, 0, 0, 0, 0, 0        \
        }                           \
    }
#define SECURITY_WORLD_SID_AUTHORITY \
    {                                \
        {                            \
            0, 0, 0, 0, 0, 1         \
        }                            \
    }
#define SECURITY_LOCAL_SID_AUTHORITY \
    {                                \
        {                            \
            0, 0, 0, 0, 0, 2         \
        }                            \
    }
#define SECURITY_CREATOR_SID_AUTHORITY \
    {                                  \
        {                              \
            0, 0, 0, 0, 0, 3           \
        }                              \
    }
#define SECURITY_NT_AUTHORITY \
    {                         \
        {                     \
            0, 0, 0, 0, 0, 5  \
        }                     \
    }

#define SECURITY_BUILTIN_DOMAIN_RID 0x00000020
#define SECURITY_NT_NON_UNIQUE 0x00000015
#define SECURITY_LOCAL_SYSTEM_RID 0x00000012
#define DOMAIN_USER_RID_ADMIN 0x000001F4
#define DOMAIN_USER_RID_GUEST 0x000001F5
#define DOMAIN_GROUP_RID_ADMINS 0x00000200
#define DOMAIN_GROUP_RID_USERS 0x00000201
#define DOMAIN_ALIAS_RID_ADMINS 0x00000220
#define DOMAIN_ALIAS_RID_USERS 0x00000221
#define DOMAIN_ALIAS_RID_GUESTS 0x00000222

enum SID_NAME_USE {
    SidTypeUser = 1,
    SidTypeGroup,
    SidTypeDomain,
    SidTypeAlias,
    SidTypeWellKnownGroup,
    SidTypeDeletedAccount,
    SidTypeInvalid,
    SidTypeUnknown,
    SidTypeComputer,
    SidTypeLabel,
};
typedef SID_NAME_USE* PSID_NAME_USE;

PLATFORM_API BOOL WINAPI IsValidSid(PSID pSid);
PLATFORM_API DWORD WINAPI GetLengthSid(PSID pSid);
PLATFORM_API BOOL WINAPI EqualSid(PSID pSid1, PSID pSid2);
PLATFORM_API BOOL WINAPI CopySid(DWORD nDestinationSidLength, PSID pDestinationSid, PSID pSourceSid);
PLATFORM_API DWORD WINAPI GetSidLengthRequired(UCHAR nSubAuthorityCount);
PLATFORM_API BOOL WINAPI InitializeSid(PSID Sid, PSID_IDENTIFIER_AUTHORITY pIdentifierAuthority,
                                       BYTE nSubAuthorityCount);
PLATFORM_API PSID_IDENTIFIER_AUTHORITY WINAPI GetSidIdentifierAuthority(PSID pSid);
PLATFORM_API PUCHAR WINAPI GetSidSubAuthorityCount(PSID pSid);
PLATFORM_API PDWORD WINAPI GetSidSubAuthority(PSID pSid, DWORD nSubAuthority);

// "S-1-5-32-544" texts.  Results are released with LocalFree.
PLATFORM_API BOOL WINAPI ConvertSidToStringSidW(PSID Sid, LPWSTR* StringSid);
PLATFORM_API BOOL WINAPI ConvertStringSidToSidW(LPCWSTR StringSid, PSID* Sid);

// The account of a SID as `lpSystemName` knows it (null: this computer).
// Sizes are in characters: in, the buffer's room; out, the length on
// success, or the room needed with the terminator and
// ERROR_INSUFFICIENT_BUFFER.  ERROR_NONE_MAPPED when the SID resolves to
// nothing there.  Well-known SIDs resolve on every computer.
PLATFORM_API BOOL WINAPI LookupAccountSidW(LPCWSTR lpSystemName, PSID Sid, LPWSTR Name, LPDWORD cchName,
                                           LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName,
                                           PSID_NAME_USE peUse);
// Accepts "NAME" and "DOMAIN\NAME".  cbSid in bytes; the domain size in
// characters; both answered with ERROR_INSUFFICIENT_BUFFER as above.
PLATFORM_API BOOL WINAPI LookupAccountNameW(LPCWSTR lpSystemName, LPCWSTR lpAccountName, PSID Sid, LPDWORD cbSid,
                                            LPWSTR ReferencedDomainName, LPDWORD cchReferencedDomainName,
                                            PSID_NAME_USE peUse);

// ---- Access lists and security descriptors ----
struct ACL {
    BYTE AclRevision;
    BYTE Sbz1;
    WORD AclSize;
    WORD AceCount;
    WORD Sbz2;
};
typedef ACL* PACL;

#define ACL_REVISION 2

struct ACE_HEADER {
    BYTE AceType;
    BYTE AceFlags;
    WORD AceSize;
};
typedef ACE_HEADER* PACE_HEADER;

#define ACCESS_ALLOWED_ACE_TYPE 0x0
#define ACCESS_DENIED_ACE_TYPE 0x1
#define SYSTEM_AUDIT_ACE_TYPE 0x2

#define OBJECT_INHERIT_ACE 0x01
#define CONTAINER_INHERIT_ACE 0x02
#define NO_PROPAGATE_INHERIT_ACE 0x04
#define INHERIT_ONLY_ACE 0x08
#define INHERITED_ACE 0x10

// The SID follows the mask in place: (PSID)&ace->SidStart.
struct ACCESS_ALLOWED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
};
typedef ACCESS_ALLOWED_ACE* PACCESS_ALLOWED_ACE;

struct ACCESS_DENIED_ACE {
    ACE_HEADER Header;
    ACCESS_MASK Mask;
    DWORD SidStart;
};
typedef ACCESS_DENIED_ACE* PACCESS_DENIED_ACE;

// The other forms of allowed and denied entries.  The object forms keep a
// flags word after the mask, then the GUIDs it announces, then the SID; the
// callback forms keep application data after the SID.
#define ACCESS_ALLOWED_OBJECT_ACE_TYPE 0x5
#define ACCESS_DENIED_OBJECT_ACE_TYPE 0x6
#define ACCESS_ALLOWED_CALLBACK_ACE_TYPE 0x9
#define ACCESS_DENIED_CALLBACK_ACE_TYPE 0xA
#define ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE 0xB
#define ACCESS_DENIED_CALLBACK_OBJECT_ACE_TYPE 0xC
#define ACE_OBJECT_TYPE_PRESENT 0x1
#define ACE_INHERITED_OBJECT_TYPE_PRESENT 0x2

typedef WORD SECURITY_DESCRIPTOR_CONTROL;
typedef WORD* PSECURITY_DESCRIPTOR_CONTROL;
#define SE_OWNER_DEFAULTED 0x0001
#define SE_GROUP_DEFAULTED 0x0002
#define SE_DACL_PRESENT 0x0004
#define SE_DACL_DEFAULTED 0x0008
#define SE_SACL_PRESENT 0x0010
#define SE_SACL_DEFAULTED 0x0020
#define SE_DACL_PROTECTED 0x1000
#define SE_SELF_RELATIVE 0x8000

// Descriptors handed out are self-relative: the parts follow the header at
// the byte offsets it gives (0 = absent).
struct SECURITY_DESCRIPTOR_RELATIVE {
    BYTE Revision;
    BYTE Sbz1;
    SECURITY_DESCRIPTOR_CONTROL Control;
    DWORD Owner;
    DWORD Group;
    DWORD Sacl;
    DWORD Dacl;
};
typedef PVOID PSECURITY_DESCRIPTOR;
#define SECURITY_DESCRIPTOR_REVISION 1

typedef DWORD SECURITY_INFORMATION;
typedef DWORD* PSECURITY_INFORMATION;
#define OWNER_SECURITY_INFORMATION 0x00000001
#define GROUP_SECURITY_INFORMATION 0x00000002
#define DACL_SECURITY_INFORMATION 0x00000004
#define SACL_SECURITY_INFORMATION 0x00000008

PLATFORM_API BOOL WINAPI IsValidSecurityDescriptor(PSECURITY_DESCRIPTOR pSecurityDescriptor);
PLATFORM_API DWORD WINAPI GetSecurityDescriptorLength(PSECURITY_DESCRIPTOR pSecurityDescriptor);
PLATFORM_API BOOL WINAPI GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR pSecurityDescriptor,
                                                      PSECURITY_DESCRIPTOR_CONTROL pControl, LPDWORD lpdwRevision);
// *lpbDaclPresent FALSE: no access list (everyone has full access);
// present with a null *pDacl: likewise; an ACL with AceCount 0: nobody.
PLATFORM_API BOOL WINAPI GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR pSecurityDescriptor, LPBOOL lpbDaclPresent,
                                                   PACL* pDacl, LPBOOL lpbDaclDefaulted);
PLATFORM_API BOOL WINAPI GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pOwner,
                                                    LPBOOL lpbOwnerDefaulted);
PLATFORM_API BOOL WINAPI GetSecurityDescriptorGroup(PSECURITY_DESCRIPTOR pSecurityDescriptor, PSID* pGroup,
                                                    LPBOOL lpbGroupDefaulted);
// The entry at dwAceIndex (an ACE_HEADER followed by its body).
PLATFORM_API BOOL WINAPI GetAce(PACL pAcl, DWORD dwAceIndex, LPVOID* pAce);

enum SE_OBJECT_TYPE {
    SE_UNKNOWN_OBJECT_TYPE = 0,
    SE_FILE_OBJECT,
    SE_SERVICE,
    SE_PRINTER,
    SE_REGISTRY_KEY,
    SE_LMSHARE,
    SE_KERNEL_OBJECT,
    SE_WINDOW_OBJECT,
    SE_DS_OBJECT,
    SE_DS_OBJECT_ALL,
    SE_PROVIDER_DEFINED_OBJECT,
    SE_WMIGUID_OBJECT,
    SE_REGISTRY_WOW64_32KEY,
};

// The parts asked for; the pointers point into *ppSecurityDescriptor, which
// is released with LocalFree.  Registry keys are named
// "\\COMPUTER\MACHINE\path" (also CLASSES_ROOT, CURRENT_USER, USERS) or
// "MACHINE\path" on this computer.  Returns a Windows status.
PLATFORM_API DWORD WINAPI GetNamedSecurityInfoW(LPCWSTR pObjectName, SE_OBJECT_TYPE ObjectType,
                                                SECURITY_INFORMATION SecurityInfo, PSID* ppsidOwner, PSID* ppsidGroup,
                                                PACL* ppDacl, PACL* ppSacl, PSECURITY_DESCRIPTOR* ppSecurityDescriptor);
// Handles of SE_REGISTRY_KEY objects are open HKEYs.
PLATFORM_API DWORD WINAPI GetSecurityInfo(HANDLE handle, SE_OBJECT_TYPE ObjectType, SECURITY_INFORMATION SecurityInfo,
                                          PSID* ppsidOwner, PSID* ppsidGroup, PACL* ppDacl, PACL* ppSacl,
                                          PSECURITY_DESCRIPTOR* ppSecurityDescriptor);

// ---- The local security authority ----
typedef LONG NTSTATUS;
typedef NTSTATUS* PNTSTATUS;
#define NT_SUCCESS(status) (((NTSTATUS)(status)) >= 0)

#define STATUS_SUCCESS ((NTSTATUS)0x00000000L)
#define STATUS_MORE_ENTRIES ((NTSTATUS)0x00000105L)
#define STATUS_SOME_NOT_MAPPED ((NTSTATUS)0x00000107L)
#define STATUS_BUFFER_OVERFLOW ((NTSTATUS)0x80000005L)
#define STATUS_NO_MORE_ENTRIES ((NTSTATUS)0x8000001AL)
#define STATUS_UNSUCCESSFUL ((NTSTATUS)0xC0000001L)
#define STATUS_NOT_IMPLEMENTED ((NTSTATUS)0xC0000002L)
#define STATUS_INVALID_HANDLE ((NTSTATUS)0xC0000008L)
#define STATUS_INVALID_PARAMETER ((NTSTATUS)0xC000000DL)
#define STATUS_NO_MEMORY ((NTSTATUS)0xC0000017L)
#define STATUS_ACCESS_DENIED ((NTSTATUS)0xC0000022L)
#define STATUS_BUFFER_TOO_SMALL ((NTSTATUS)0xC0000023L)
#define STATUS_OBJECT_NAME_NOT_FOUND ((NTSTATUS)0xC0000034L)
#define STATUS_NO_SUCH_PRIVILEGE ((NTSTATUS)0xC0000060L)
#define STATUS_NO_SUCH_USER ((NTSTATUS)0xC0000064L)
#define STATUS_WRONG_PASSWORD ((NTSTATUS)0xC000006AL)
#define STATUS_LOGON_FAILURE ((NTSTATUS)0xC000006DL)
#define STATUS_NONE_MAPPED ((NTSTATUS)0xC0000073L)
#define STATUS_INVALID_SID ((NTSTATUS)0xC0000078L)
#define STATUS_INSUFFICIENT_RESOURCES ((NTSTATUS)0xC000009AL)
#define STATUS_BAD_NETWORK_PATH ((NTSTATUS)0xC00000BEL)
#define STATUS_BAD_NETWORK_NAME ((NTSTATUS)0xC00000CCL)
#define STATUS_NO_SUCH_DOMAIN ((NTSTATUS)0xC00000DFL)
#define STATUS_INTERNAL_ERROR ((NTSTATUS)0xC00000E5L)
#define STATUS_CANCELLED ((NTSTATUS)0xC0000120L)
#define STATUS_INVALID_COMPUTER_NAME ((NTSTATUS)0xC0000122L)
#define STATUS_TRUSTED_DOMAIN_FAILURE ((NTSTATUS)0xC000018CL)
#define RPC_NT_SERVER_UNAVAILABLE ((NTSTATUS)0xC0020017L)
#define RPC_NT_CALL_FAILED ((NTSTATUS)0xC002001BL)
#define EPT_NT_NOT_REGISTERED ((NTSTATUS)0xC0020030L)
// A Windows status carried as an NTSTATUS: 0xC0070000 | code.
#define FACILITY_NTWIN32 0x7

typedef PVOID LSA_HANDLE;
typedef LSA_HANDLE* PLSA_HANDLE;
typedef ULONG LSA_ENUMERATION_HANDLE;
typedef LSA_ENUMERATION_HANDLE* PLSA_ENUMERATION_HANDLE;

// Length and MaximumLength count bytes; Buffer need not be terminated.
struct LSA_UNICODE_STRING {
    USHORT Length;
    USHORT MaximumLength;
    PWSTR Buffer;
};
typedef LSA_UNICODE_STRING* PLSA_UNICODE_STRING;

struct LSA_OBJECT_ATTRIBUTES {
    ULONG Length;
    HANDLE RootDirectory;
    PLSA_UNICODE_STRING ObjectName;
    ULONG Attributes;
    PVOID SecurityDescriptor;
    PVOID SecurityQualityOfService;
};
typedef LSA_OBJECT_ATTRIBUTES* PLSA_OBJECT_ATTRIBUTES;

#define POLICY_VIEW_LOCAL_INFORMATION 0x00000001L
#define POLICY_VIEW_AUDIT_INFORMATION 0x00000002L
#define POLICY_GET_PRIVATE_INFORMATION 0x00000004L
#define POLICY_TRUST_ADMIN 0x00000008L
#define POLICY_CREATE_ACCOUNT 0x00000010L
#define POLICY_CREATE_SECRET 0x00000020L
#define POLICY_CREATE_PRIVILEGE 0x00000040L
#define POLICY_SET_DEFAULT_QUOTA_LIMITS 0x00000080L
#define POLICY_SET_AUDIT_REQUIREMENTS 0x00000100L
#define POLICY_AUDIT_LOG_ADMIN 0x00000200L
#define POLICY_SERVER_ADMIN 0x00000400L
#define POLICY_LOOKUP_NAMES 0x00000800L
#define POLICY_NOTIFICATION 0x00001000L
#define POLICY_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | 0x00000FFFL)
#define POLICY_READ (STANDARD_RIGHTS_READ | POLICY_VIEW_AUDIT_INFORMATION | POLICY_GET_PRIVATE_INFORMATION)
#define POLICY_EXECUTE (STANDARD_RIGHTS_EXECUTE | POLICY_VIEW_LOCAL_INFORMATION | POLICY_LOOKUP_NAMES)

// SystemName null, or with Length 0: this computer.  The name may carry
// two leading backslashes.  Denied, unreachable or unknown computers answer
// STATUS_ACCESS_DENIED / STATUS_LOGON_FAILURE, STATUS_BAD_NETWORK_PATH.
PLATFORM_API NTSTATUS NTAPI LsaOpenPolicy(PLSA_UNICODE_STRING SystemName, PLSA_OBJECT_ATTRIBUTES ObjectAttributes,
                                          ACCESS_MASK DesiredAccess, PLSA_HANDLE PolicyHandle);
PLATFORM_API NTSTATUS NTAPI LsaClose(LSA_HANDLE ObjectHandle);
PLATFORM_API NTSTATUS NTAPI LsaFreeMemory(PVOID Buffer);
PLATFORM_API ULONG NTAPI LsaNtStatusToWinError(NTSTATUS Status);

struct LSA_TRUST_INFORMATION {
    LSA_UNICODE_STRING Name;
    PSID Sid;
};
typedef LSA_TRUST_INFORMATION* PLSA_TRUST_INFORMATION;

// The domains the policy's computer trusts, in batches that fit
// PreferedMaximumLength bytes (at least one record each): STATUS_MORE_ENTRIES
// while more follow, STATUS_NO_MORE_ENTRIES once the context has passed the
// end.  Needs POLICY_VIEW_LOCAL_INFORMATION.
PLATFORM_API NTSTATUS NTAPI LsaEnumerateTrustedDomains(LSA_HANDLE PolicyHandle,
                                                       PLSA_ENUMERATION_HANDLE EnumerationContext, PVOID* Buffer,
                                                       ULONG PreferedMaximumLength, PULONG CountReturned);

struct LSA_ENUMERATION_INFORMATION {
    PSID Sid;
};
typedef LSA_ENUMERATION_INFORMATION* PLSA_ENUMERATION_INFORMATION;

// The SIDs holding a user right; STATUS_NO_MORE_ENTRIES when nobody holds it,
// STATUS_NO_SUCH_PRIVILEGE for an unknown right.  Needs POLICY_LOOKUP_NAMES.
PLATFORM_API NTSTATUS NTAPI LsaEnumerateAccountsWithUserRight(LSA_HANDLE PolicyHandle, PLSA_UNICODE_STRING UserRight,
                                                              PVOID* Buffer, PULONG CountReturned);

enum POLICY_INFORMATION_CLASS {
    PolicyAuditLogInformation = 1,
    PolicyAuditEventsInformation,
    PolicyPrimaryDomainInformation,
    PolicyPdAccountInformation,
    PolicyAccountDomainInformation,
};

#define POLICY_AUDIT_EVENT_UNCHANGED 0x00000000L
#define POLICY_AUDIT_EVENT_SUCCESS 0x00000001L
#define POLICY_AUDIT_EVENT_FAILURE 0x00000002L
#define POLICY_AUDIT_EVENT_NONE 0x00000004L

enum POLICY_AUDIT_EVENT_TYPE {
    AuditCategorySystem = 0,
    AuditCategoryLogon,
    AuditCategoryObjectAccess,
    AuditCategoryPrivilegeUse,
    AuditCategoryDetailedTracking,
    AuditCategoryPolicyChange,
    AuditCategoryAccountManagement,
    AuditCategoryDirectoryServiceAccess,
    AuditCategoryAccountLogon,
};

typedef ULONG POLICY_AUDIT_EVENT_OPTIONS;
typedef ULONG* PPOLICY_AUDIT_EVENT_OPTIONS;

struct POLICY_AUDIT_EVENTS_INFO {
    BOOLEAN AuditingMode;
    PPOLICY_AUDIT_EVENT_OPTIONS EventAuditingOptions;  // one per category
    ULONG MaximumAuditEventCount;
};
typedef POLICY_AUDIT_EVENTS_INFO* PPOLICY_AUDIT_EVENTS_INFO;

struct POLICY_ACCOUNT_DOMAIN_INFO {
    LSA_UNICODE_STRING DomainName;
    PSID DomainSid;
};
typedef POLICY_ACCOUNT_DOMAIN_INFO* PPOLICY_ACCOUNT_DOMAIN_INFO;

// PolicyAuditEventsInformation (needs POLICY_VIEW_AUDIT_INFORMATION) and
// PolicyAccountDomainInformation (needs POLICY_VIEW_LOCAL_INFORMATION).
PLATFORM_API NTSTATUS NTAPI LsaQueryInformationPolicy(LSA_HANDLE PolicyHandle,
                                                      POLICY_INFORMATION_CLASS InformationClass, PVOID* Buffer);

#endif  // _WIN32
