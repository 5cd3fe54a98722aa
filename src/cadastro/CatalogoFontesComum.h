#pragma once

#include "CatalogoFontes.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <initializer_list>
#include <span>
#include <utility>
#include <vector>

// What several state sections share: rows built at run time from the
// national lists (the STN source groups and complements of an exercise), the
// plain descriptions of codes whose official text is not known here, and
// the dataset probe chain.
namespace catalogo {

// Rows built at run time; they own the texts they point to.
class LinhasMontadas
{
public:
    LinhasMontadas() = default;
    LinhasMontadas(const LinhasMontadas &) = delete;
    LinhasMontadas &operator=(const LinhasMontadas &) = delete;
    LinhasMontadas(LinhasMontadas &&) = default;
    LinhasMontadas &operator=(LinhasMontadas &&) = default;

    void adiciona(const QString &a, const QString &b = {}, const QString &c = {},
                  const QString &d = {}, const QString &e = {});
    void adiciona(std::span<const Linha> linhas);
    std::span<const Linha> linhas() const { return m_linhas; }

private:
    const char *guarda(const QString &texto);

    std::deque<QByteArray> m_textos;
    std::vector<Linha> m_linhas;
};

// A code and its description.
struct CodigoNome
{
    QString codigo;
    QString nome;
};

// Texts that replace the general one for a few codes of a block.
using Nomes = std::initializer_list<std::pair<const char *, const char *>>;

// The STN source groups of an exercise from 2022 ("500" to "899", ascending;
// the list from 2024 serves later years), named as the national catalogue
// names their current-exercise source, without its suffix.
std::vector<CodigoNome> gruposSTN(int exercicio, Nomes proprios = {});

// The national source complements ("1001" to "3220", ascending) of an
// exercise from 2022, with their descriptions.
std::vector<CodigoNome> complementosSTN(int exercicio);

// A plain description for a code whose official text is not known here:
// the kind of code and the code ("Identificador de uso 3"), marked as a
// plain text (textoSimples): it never replaces a text a row holds.
QString descricaoSimples(const char *tipo, const QString &codigo);

// The marker chain of a block: true when every statement returns a row. The
// statements are tried in order while their rows exist.
bool todasExistem(Execucao &e, std::initializer_list<const char *> sondas);

// The failure text of a section: the text, two line breaks and "ERRO:".
QString textoFalha(const QString &texto);

// The groups by exercise of the national codes' first digit ("1", "2",
// "9"), FONTIPO blank, as several states write them (FONGRUPO writer).
extern const Linha kGruposPorExercicio[3];

// The code-table clean-up of `tabela` (FONINDUSO, FONGRUPO or FONCODIGO) over
// PPA_ACOES, DESCON, DESCON_DETALHE, DESDIS, DESORC, EXTRA, RECDIS and RECORC,
// with the keyword as written ("where" for MG, "WHERE" for RO).
QString limpezaOitoTabelas(const char *tabela, const char *where);

// FONCODIGO rows of the STN groups of an exercise: the code after `prefixo`,
// TIPO "P", the group's name, VINCULADO "N" for the codes of `naoVinculados`
// (blank-separated; every code when null) and "S" for the others.
LinhasMontadas codigosSTN(int exercicio, const char *prefixo, const char *naoVinculados,
                          Nomes proprios = {});
// FONGRUPO rows of the STN groups of an exercise, FONTIPO blank.
LinhasMontadas gruposSTNComoGrupos(int exercicio, Nomes proprios = {});
// FONRO rows: `primeira`, then the national complements of the exercise.
LinhasMontadas detalhamentosSTN(int exercicio, const Linha &primeira);

} // namespace catalogo
