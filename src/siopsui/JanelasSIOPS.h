#pragma once

#include <QStringList>

// What the SIOPS windows share.

// The bimesters as the generation and report windows list them.
const QStringList &ListaBimestres();

// Gives the main window the funding-source relationship window and the two
// parameter windows. The program calls it once at start-up.
void RegistraJanelasFonteSTNParametros();

// Gives the main window the relationship editor of its three relationship
// entries. The program calls it once at start-up.
void RegistraJanelasRelacionamento();
