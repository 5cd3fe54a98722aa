// A text the catalogue makes up from a row's code ("Fonte de Recursos 575",
// "Identificador de uso 3") must carry the plain-text mark: unmarked, it
// would replace the name a user or the court gave that row. Every section
// runs every exercise on the recording context, with every probe finding
// nothing, so that each block writes all its rows.

#include "ExecucaoGravada.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <stdexcept>

namespace {

// The texts made from a kind and a code.
const QRegularExpression kDescricaoDeCodigo(
    QStringLiteral("^(Identificador de uso|Fonte de Recursos( STN)?|Código de Fonte|"
                   "Código de Aplicação|Grupo de aplicação|Grupo de Fonte|Detalhamento) "
                   "[0-9.]+( \\(.*\\))?$"));

void confereMarcas(const ExecucaoGravada &e, const std::string &caso)
{
    for (const ChamadaGravada &c : e.chamadas) {
        const QString args[5] = {c.a, c.b, c.c, c.d, c.e};
        for (int i = 0; i < 5; ++i) {
            if (kDescricaoDeCodigo.match(args[i]).hasMatch()) {
                EXPECT_TRUE(c.simplesEm(i))
                    << caso << " " << nomeDoGravador(c.gravador) << " " << c.a.toStdString()
                    << ": \"" << args[i].toStdString() << "\" sem a marca de texto simples";
            }
        }
    }
}

} // namespace

TEST(CatalogoTextosSimples, TextoFeitoDoCodigoLevaAMarcaEmTodaSecaoEExercicio)
{
    int chamadas = 0;
    for (int ano = 2014; ano <= 2026; ++ano) {
        for (const catalogo::SecaoUF &s : catalogo::secoes()) {
            ExecucaoGravada e(QString::fromLatin1(s.uf), ano);
            try {
                s.corpo(e);
            } catch (const std::logic_error &) {
                // A step that reads the stored rows themselves: what it wrote
                // until then is checked all the same.
            }
            confereMarcas(e, std::string(s.uf) + " " + std::to_string(ano));
            chamadas += int(e.chamadas.size());
        }
        ExecucaoGravada stn(QStringLiteral("RS"), ano);
        catalogo::atualizaFonteSTN(stn);
        confereMarcas(stn, "STN " + std::to_string(ano));
        chamadas += int(stn.chamadas.size());
    }
    EXPECT_GT(chamadas, 10000);
}
