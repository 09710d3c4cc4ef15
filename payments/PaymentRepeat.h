#pragma once
// TPaymentRepeat: the repeated requests ("Повтаря стари заявки"): the live cash-desk requests
// of a base period of one register's live, unterminated documents, copied to a new period.
// Every fee of a document is repeated (its newest live request of the base period); a fee the
// document already has a live request for inside the new period is skipped, so a second run
// makes nothing twice. A document's copies are made all or none; the run may stop between
// documents.

#include "data/SimpleMemData.h"
#include "data/Value.h"
#include "payments/PaymentGroup.h"
#include "payments/PaymentRegister.h"

namespace vendaria {

class TPaymentRepeat {
public:
    // The requests of the base period into rows (DOCID, DOCNUM, DOCDATE, F_NAME and the
    // PAYMENT columns), by document. typeId 0: every type.
    static void Load(const TPaymentRegister& reg, int typeId, Date from, Date to, TSimpleMemData& rows);
    // How many of those requests carry no cash-desk fee code.
    static int CountWithoutCode(const TPaymentRegister& reg, int typeId, Date from, Date to);
    // Copies the rows' requests into the new period (due date its start, year its year).
    // Right 1601.
    static TGroupRun Save(const TPaymentRegister& reg, const TSimpleMemData& rows, Date from, Date to,
                          const TPaymentGroup::TProgress& progress);
};

} // namespace vendaria
