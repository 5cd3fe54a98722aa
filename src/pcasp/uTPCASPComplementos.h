#pragma once

#include "uIPCASP.h"

#include <QString>

#include <functional>
#include <vector>

// A complement of a national funding source: its code ("0" for none, else
// four digits) and the description the lists show.
struct ComplementoFonte
{
    QString codigo;
    QString descricao;
    bool operator==(const ComplementoFonte &) const = default;
};

// The complements a funding source allows, by exercise, source, movement
// kind, function and revenue code, for the two complement operations of the
// engine.
namespace Complementos {

enum class Operacao {
    Fonte,     // ComplementosFonte
    Exercicio, // ComplementosFonteExercicio
};

struct Pedido
{
    Operacao operacao = Operacao::Fonte;
    QString exercicio;
    QString fonte;  // with or without dots
    QString tipo;   // "R" revenue, "D" expense (Fonte only)
    QString funcao; // government function of an expense (Fonte only)
    QString codigo; // revenue code, with or without dots (Fonte only)
    int indicador = 0;
};

struct Lista
{
    std::vector<ComplementoFonte> itens;
    // Whether a complement other than "0000-Não se Aplica" is among them.
    bool algum = false;
};

// The list, in the order the lists show it. An empty source gives nothing;
// an exercise that is not a number raises plat::EConvertError.
Lista Monta(const Pedido &pedido);

// Loads the list into the target as the operation does and answers
// Lista::algum. A failure answers False: it goes to the failure log, never
// to the caller. An empty source or a failure before the list is complete
// leaves the target untouched.
bool Carrega(const Pedido &pedido, const DestinoComplementos &destino);

} // namespace Complementos

// Where the engine logs a failure that its operation answers for instead
// of raising (the complement operations answer False). The default writes
// it to the program's warning log. One sink for the whole program: the
// complements are worked out deep inside engines that factories make, with
// no owner at hand to give a sink to, and the log it fills is one file.
using RegistroFalhaPCASP = std::function<void(const QString &operacao, const QString &mensagem)>;
void setRegistroFalhaPCASP(RegistroFalhaPCASP registro);
void RegistraFalhaPCASP(const QString &operacao, const QString &mensagem);
