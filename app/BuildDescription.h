// The git description of the sources this binary was built from ("v0.1.0-3-gabc1234-dirty",
// or a bare commit id where no tag is reachable; "unknown" outside git), written at build time.
#pragma once

namespace kestravel {

const char* buildDescription();

}  // namespace kestravel
