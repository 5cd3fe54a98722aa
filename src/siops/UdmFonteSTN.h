#pragma once

#include "ClientDataSet.h"
#include "Params.h"

#include <QString>

// The national (STN) funding sources of the exercise for the search window:
// the rows of FONTE_STN with their validity in the entity's exercise, found
// by code and description and filtered on the valid ones.
class TdmFonteSTN
{
public:
    // FONTE_STN (required), NOME, FUNCAO and the calculated VALIDO, on the
    // main data module's exercise database.
    TdmFonteSTN();
    ~TdmFonteSTN();
    TdmFonteSTN(const TdmFonteSTN &) = delete;
    TdmFonteSTN &operator=(const TdmFonteSTN &) = delete;

    plat::ClientDataSet CDSFonteSTN{QStringLiteral("CDSFonteSTN")};

    // The entity's exercise as a number (0 when unreadable); the sources
    // changed their form and meaning after 2021.
    static int Exercicio();
    static bool AposDe2021() { return Exercicio() > 2021; }
    // The engine's mask of an STN source code ("9.999;1;" or "9.999.9999;1;").
    static QString MascaraFonte();

    // The longest description the search takes: searched for anywhere in
    // the names, it goes to the engine between two "%" with each pattern
    // character escaped, so at most twice its length and two.
    static constexpr int MaxDescricao = int((plat::LikeFilter::maxPattern - 2) / 2);
    // What the user reads when the description cannot be searched for as it
    // is (upper case may lengthen it), or empty.
    static QString ProblemaDescricao(const QString &descricao);

    // The search: the conditions of the typed code (as the masked box shows
    // it, blanks where nothing was typed) and description, the validity
    // filter, then the entity's rows in code order. A description too long
    // for the engine raises plat::Exception with ProblemaDescricao.
    void Localiza(const QString &codigo, const QString &descricao, bool somenteValidas);
    // Client-side filter on the rows fetched (run before every opening and
    // when the box is clicked).
    void FiltraFontesValidas(bool somenteValidas);

    // The WHERE conditions of a search (empty: none). The typed texts are
    // matched as typed and enter as parameters of `filtro` only.
    static QString CondicoesPesquisa(const QString &codigo, const QString &descricao,
                                     plat::LikeFilter &filtro);
    static QString FiltroValidas(bool somenteValidas, bool aposDe2021);
    static QString SqlPesquisa(const QString &condicoes, const QString &filtroEntidade);

private:
    void CDSFonteSTNCalcFields();
};
