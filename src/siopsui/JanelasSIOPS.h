#pragma once

#include <QStringList>

struct ServicosSiops;

// What the SIOPS windows share.

// The bimesters as the generation and report windows list them.
const QStringList &ListaBimestres();

// The funding-source relationship window and the two parameter windows of
// the main window's menu.
void RegistraJanelasFonteSTNParametros(ServicosSiops &servicos);

// The relationship editor of the main window's three relationship entries.
void RegistraJanelasRelacionamento(ServicosSiops &servicos);
