#pragma once

#include <QString>

namespace plat {
class ClientDataSet;
}

// The SIOPS catalogue files that the family's table-definition module writes
// into the table-definition folder: data packets of the lines of the SIOPS
// revenue and expense tables (CODIGO, DESCRICAO, LINHA, LINHA_NUMERO, TAG).

// Full path of a catalogue of the table-definition folder, the
// installation's or the one given (the name matched without regard to case,
// as the files were named on Windows).
QString CaminhoCatalogo(const QString &arquivo);
QString CaminhoCatalogoEm(const QString &pasta, const QString &arquivo);
bool ExisteCatalogo(const QString &arquivo);

// Loads a catalogue file into a dataset of the five catalogue fields, sorted
// by CODIGO, on its first row. Raises plat::EDatabaseError when the file is
// missing, unreadable or lacks a field of the right type.
void CarregaCatalogoDe(plat::ClientDataSet &cds, const QString &caminho);

// What the relationship windows say when a catalogue file is missing.
QString MensagemCatalogoAusente();

// A heading of the catalogue, which groups lines and cannot be picked: its
// LINHA is empty or "N".
bool EhLinhaTitulo(const QString &linha);
// A line a relationship may point to: its LINHA begins with "#".
bool EhLinhaRelacionavel(const QString &linha);
