#pragma once

#include "Messages.h"
#include "Params.h"
#include "Variant.h"

#include <QString>

#include <cstdint>
#include <functional>

// Small text and message routines shared by every part of the family's
// programs. They keep no state.

// A copy of a when the flag is true, else of b.
plat::Variant IIFVariant(bool flag, const plat::Variant &a, const plat::Variant &b);

// Only the characters "0" to "9" of the text, in their order.
QString SomenteNumeros(const QString &texto);

// A single carriage return, to break lines in message texts.
QString QuebraLinha();

// The family's modal message dialog of that kind with those buttons; the
// answer is not returned.
void Mensagem(const QString &texto, plat::MsgDlgType tipo, plat::MsgButtons botoes);
void MensagemOK(const QString &texto, plat::MsgDlgType tipo);

// Whether the PCASP engine of the main data module uses the new revenue
// structure. The engine lives in a library above this one, which wires the
// question here (RegistraPCASP): the one way a routine of this library can
// ask it. Without it (or without an engine) this raises.
extern std::function<bool()> PerguntaNovaEstruturaReceita;
bool PCASPNovaEstruturaReceita();

// The character repeated count times (empty for a count of 0 or less).
QString RepeteCaractere(int quantidade, QChar caractere);

// The last count characters of the text, or the whole text when it is not longer.
QString DireitaTexto(const QString &texto, std::uint8_t quantidade);

// The value in decimal, padded with zeros on the left to the width (taken as
// an 8-bit number); a longer text keeps only its last width characters.
QString ZerosEsquerda(int valor, int largura);

QString TrocaEspacoSublinhado(const QString &texto);

// An SQL condition on a field for what a user typed in a search box: the
// words separated by ";" each become a test on the field in upper case; the
// first word must begin the field, the others appear anywhere in it. The
// words are matched as typed (a "%" or "_" in them is that character) and
// enter the statement as parameters of `filtro`; the field name comes from
// the program, never from the user.
QString MontaFiltroLike(const QString &campo, const QString &palavras, plat::LikeFilter &filtro);
