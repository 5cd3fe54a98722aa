#pragma once

#include <QString>

// The texts of the national (STN) source complements from 2022, shared by the
// PCASP engine's pick lists and the state catalogues.
namespace ComplementosSTN {

// The text of a complement code ("1001", "0" for "not applicable"), without
// the code; empty when the code has no text.
QString texto(const QString &codigo);

} // namespace ComplementosSTN
