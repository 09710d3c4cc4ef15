#pragma once
// TCommonDB: the shared database operations on parties (firms and citizens, table FIRMS):
// reading one party, storing the materially responsible person of a firm, merging parties
// that share an identification number, and the text a party is shown with. Stateless; all
// of it runs on the shared connection and joins the caller's transaction.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vendaria {

// One party as the choosers and documents need it.
struct TDealerInfo {
    int key = 0;         // 0: not found
    std::string name;    // trimmed F_NAME
    std::string number;  // trimmed F_BULSTAT (BULSTAT of a firm, ЕГН of a citizen)
    std::string phone;   // trimmed F_TEL
    bool isFirm = false; // F_ONLYPER = "F"
    std::string city;    // the town's text (DEALER_CITY)
    std::string manager; // the МОЛ's name (MANAGER); empty for persons-only reads
};

// A party with its address (the taxi register prints it).
struct TDealerAddress {
    int key = 0; // 0: not found
    std::string name;
    std::string number;
    std::string address; // trimmed F_ADDR_PLACE
    std::string city;    // the town's text
};

// What SavePerson did.
struct TSavedPerson {
    int key = 0; // the person's key; 0 when the name was empty (nothing written)
    // A new person was matched to a stored citizen with the same ЕГН whose name differs from
    // the typed one: the stored name was kept and is given here, so the caller can say so.
    bool nameDiffers = false;
    std::string storedName;
};

// A column of another table that holds keys of FIRMS.
struct TPartyReference {
    std::string table;
    std::string column;
    std::string keyColumn; // the referring table's own key (for its history rows)
};

struct TDealerMergeResult {
    int groups = 0;  // parties that absorbed duplicates
    int removed = 0; // duplicate rows deleted
};

class TCommonDB {
public:
    // The party with this key: key 0 when the key is 0 or less or no row is found (with
    // personsOnly also when the row is a firm). Reads the town's text and, unless
    // personsOnly, the МОЛ's name.
    static TDealerInfo GetDealer(int key, bool personsOnly = false);

    // The party with its address and town; key 0 when not found.
    static TDealerAddress GetDealerAddress(int key);

    // Stores a firm's МОЛ (or any person given by name, phone and number) with a history row
    // of the given group and returns its key; 0 when the name's clear text is empty. With
    // key 0 and a number, a stored row of the same kind with that number is reused: its name
    // is not overwritten (see TSavedPerson::nameDiffers) and its phone is kept when no phone
    // was typed. Runs in one transaction, joining the caller's; raises on failure.
    static TSavedPerson SavePerson(const std::string& name, const std::string& phone, int group, int key,
                                   bool isFirm, const std::string& number);

    // Every column that refers to a party, in the order the merge re-points them.
    static const std::vector<TPartyReference>& PartyReferences();

    // Merges the parties that share a valid BULSTAT/ЕГН into the first of each group: the
    // kept row takes the empty columns from the others, every reference is re-pointed to it,
    // then the others are deleted (history type 3) and the kept row rewritten (type 2), with
    // one action-log entry per group; everything in one transaction. Rows whose number is
    // not valid are left alone. progress(done, total) is called per loaded row.
    static TDealerMergeResult MergeDealers(const std::vector<TPartyReference>& references,
                                           const std::function<void(int, int)>& progress = {});

    // The text a party is shown with: the name, then the number in round brackets when its
    // clear text is not empty ("Име (123)"; without the blank when blankBeforeBracket is false).
    static std::string DealerDisplayText(const std::string& name, const std::string& number,
                                         bool blankBeforeBracket = true);

    // The action-log form of a number: a citizen's ЕГН keeps only its last four characters
    // ("******1234"); a firm's BULSTAT is shown as it is.
    static std::string LoggedNumber(const std::string& number, bool isFirm);
};

} // namespace vendaria
