#pragma once

#include <QString>

// The expense elements of TABCATEC that health spending uses: those whose
// five parts (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO) are the parts
// of a budget record of DESDIS that is not extra and whose FUNCAO meets
// `funcao` ("= '10'", "LIKE '10%'"), or of a commitment of DESPES on such a
// record. A derived table of one column, CATEC, each element once, to join
// to TABCATEC on CATEC.
//
// The budget records and the commitments are each read once, for their
// distinct keys, whatever the size of the catalogue: testing every element
// against them one by one reads them all again for each element that no
// record uses, and a catalogue holds thousands.
QString ElementosDaSaude(const QString &funcao);
