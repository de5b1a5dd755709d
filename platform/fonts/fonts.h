#pragma once
// Fonts our windows name that Debian does not ship, mapped to free fonts of
// a similar kind (scripts/setup.sh installs them): the chancery hands become
// URW's Z003 (formerly "URW Chancery L"), the Windows sans serifs Nimbus Sans
// or DejaVu Sans. Qt consults a substitute only when the named family is
// missing, so an installed original still wins.

namespace fonts {

// Registers the substitutes; calling it again does no harm.
void InstallSubstitutes();

}  // namespace fonts
