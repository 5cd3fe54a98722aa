#pragma once

// The boxes of a database error's text. The settings paths, the connection
// diagnosis and the audit log have units of their own; their headers come
// with this one, where the rest of the program has always found them.
#include "CaminhosZelt.h"
#include "ConexaoBanco.h"
#include "LogAuditoria.h"
#include "RegraErro.h"

#include <QString>

// Shows the Portuguese boxes for the text of a database error (one per rule
// that matches, the general box when none did). Always answers true.
bool TrataErro(const QString &mensagem);

// A line feed and the text from the 1-based position up to and including
// the next double quote (or to the end).
QString ExtraiTrechoAteAspas(int posicao, const QString &texto);
