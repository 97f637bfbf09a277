// PolicyEntry.cpp: the policy-version document of the content-delivery server, and the agreement
// time the stored settings hold.
#include "FuzzEntries.h"
#include "consent/PolicyDocument.h"

namespace fuzz {

int policyDocument(const std::uint8_t* data, std::size_t size) {
    const std::string input = text(data, size);
    int32_t version = 0;
    int32_t days = 0;
    if (agree::readPolicyDocument(input, version, days) && (version <= 0 || days <= 0))
        fail("policy_document", "a document read gives a version or an interval that is not positive");
    const int64_t saved = agree::readSavedTime(input);
    if (saved < 0 || saved > agree::kMaxSavedSeconds) fail("policy_document", "a stored time out of range");
    return 0;
}

}  // namespace fuzz
