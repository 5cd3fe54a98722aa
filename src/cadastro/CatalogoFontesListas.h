#pragma once

// Key lists that several state sections share, and the builder that turns
// one of them into a step's rows: keys left out, keys added, texts of single
// keys, keys written more than once.

#include "CatalogoFontes.h"
#include "RegrasListas.h"

#include <QByteArray>

#include <initializer_list>
#include <span>
#include <vector>

namespace catalogo::listas {

using Chaves = std::span<const char *const>;

// Source groups of the exercises up to 2021, and RR's of 2018.
extern const char *const kGrupos2021[57];
extern const char *const kGruposRR2018[43];
// Source groups from 2022, in the national form.
extern const char *const kGrupos88[88];
// Source codes from 2021 (four digits).
extern const char *const kCodigos28[28];
// Application-code groups from 2022.
extern const char *const kGruposAplicacao[42];

// Use identifiers.
extern const Linha kUsos[2];              // "1", "2"
extern const Linha kUsosCondicionados[3]; // "1", "2", "9"

// Plain texts for keys whose names the courts' tables give in words we do not
// hold: what the key is, and its code, marked as plain texts (textoSimples).
QByteArray textoFonte(const QByteArray &codigo);     // a source group
QByteArray textoCodigo(const QByteArray &codigo);    // a source code
QByteArray textoAplicacao(const QByteArray &codigo); // an application-code group

// The rows of one step, in writing order.
class Rol
{
public:
    using Texto = QByteArray (*)(const QByteArray &codigo);
    struct Chave
    {
        QByteArray codigo;
        QByteArray texto;
    };

    Rol(Chaves chaves, Texto texto);
    Rol(std::vector<Chave> chaves, Texto texto);

    // Leaves the keys out.
    Rol &sem(std::initializer_list<const char *> codigos);
    // Adds the keys in their ascending place.
    Rol &com(std::initializer_list<const char *> codigos);
    // The text of a key (every row of it).
    Rol &texto(const char *codigo, const char *texto);
    // The key's row becomes one row per text, in that order, next to each other.
    Rol &repete(const char *codigo, std::initializer_list<const char *> textos);
    // The key's row written n times in all, with its text.
    Rol &repete(const char *codigo, int vezes);
    // The key's row moved to the end.
    Rol &ultima(const char *codigo);

    const std::vector<Chave> &chaves() const { return m_chaves; }

    // Writer arguments: Foninduso, Fonro and Vinculo take (key, text),
    // Fongrupo (key, blank type, text).
    std::vector<Linha> linhas(Gravador g) const;
    // Foncodigo: (key, tipo, text, vinculado).
    std::vector<Linha> foncodigo(const char *tipo, const char *vinculado) const;

private:
    std::vector<Chave>::iterator acha(const char *codigo);

    std::vector<Chave> m_chaves;
    Texto m_texto;
};

// The keys of a court's list as a step writes them: every value of the list,
// ascending, with leading zeros to `casas` digits.
Rol rolDaLista(const regras::Conjunto &lista, int casas, Rol::Texto texto);

// The shared lists with the texts we hold of them: source groups up to 2021,
// source groups from 2022 and source codes from 2021.
Rol grupos2021();
Rol grupos88();
Rol codigos28();

// RR's text of the use identifier "1" up to 2021 and of the detail "0000".
extern const char *const kComprometidos;

// The source codes of RR 2022, which PB repeats in 2022.
Rol codigosRR2022();

// The five steps of RR from 2022, which PB repeats from 2022: uses, the
// block's groups and codes, detail "0000", the application groups.
void passosRR(Execucao &e, const Rol &grupos, const Rol &codigos);

// The statement of a step or probe followed by the entity filter: "AND" when
// it has a WHERE clause of its own, "where" otherwise.
QString comFiltro(const Execucao &e, const char *sql);

// The failure text of a section that follows a court's system ("SAGRES",
// "SICAP"); the error message follows it.
QString textoFalhaCorte(const char *sistema, int exercicio);

// Dataset probe: true when the marker row is missing, so the step runs.
inline bool falta(Execucao &e, const QString &sql)
{
    return !e.existeLinha(sql);
}

// A step on the whole table: opened, written, closed (also on failure).
void passoTabela(Execucao &e, const QString &sql, const QString &indice, Gravador g,
                 std::span<const Linha> linhas);
// A step behind a dataset probe: written only when the probe finds no row,
// into the probe's result (sqlTabela empty) or into the whole table reopened
// on sqlTabela. Vinculo rows open their own statements: only the probe counts.
// Answers whether the rows were written.
bool passoSondado(Execucao &e, const QString &sonda, const QString &sqlTabela,
                  const QString &indice, Gravador g, std::span<const Linha> linhas);

} // namespace catalogo::listas
