// The board codes, from the kernel's cryptographic random source: a 44-character private code
// of letters, digits and "_", and a 24-character public code of lower-case letters and digits.
#pragma once
#include <string>

std::string newPrivateCode();
std::string newPublicCode();
