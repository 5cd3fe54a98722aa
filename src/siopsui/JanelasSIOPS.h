#pragma once

#include <QStringList>

// What the SIOPS windows share.

// The bimesters as the generation and report windows list them.
const QStringList &ListaBimestres();
