#pragma once
// TCarStore: reading and writing one vehicle (a row of CARS) and the statement of the similar
// vehicles. The make, model and town arrive as typed texts and join their code lists (a new
// model linked to its make); every typed value reaches the statements as a bound parameter.
// Qt-free; runs on the shared connection and joins the caller's transaction.

#include <functional>
#include <string>

namespace vendaria {

// The stored content of a vehicle. Code-list keys are -1 when none is set.
struct TCarRecord {
    std::string regNum;
    int mark = -1;  // CARMARK
    int model = -1; // CARMODEL
    int city = -1;  // CITY_KL
    int year = 0;
    int owner = 0; // FIRMS, 0 for none
    std::string comment;
};

// A vehicle as the frame gives it for saving: the code lists by their typed texts.
struct TCarWrite {
    int key = 0; // 0: a new vehicle
    std::string regNum;
    std::string markText, modelText, cityText;
    int year = 0;
    int owner = 0;
    std::string comment;
};

class TCarStore {
public:
    // The action codes of the register: a vehicle added, a vehicle changed.
    static constexpr int kActionAdd = 1901;
    static constexpr int kActionChange = 1902;

    // The vehicle with this key; raises ESimpleDatabase "Error ReadData object not found <key>".
    static TCarRecord Read(int key);
    // Writes the vehicle in one unit of work (joining the caller's): the town and make by
    // their texts, the model linked to the make, the row, the action-log entry and the
    // history record. afterCommit runs once the outermost transaction has committed. Returns
    // the vehicle's key.
    static int Save(const TCarWrite& car, const std::function<void()>& afterCommit = {});
    // The vehicles whose registration number's clear text starts with the value of :NUM:
    // key, number, make, model, owner and owner's number.
    static std::string SimilarStatement();
};

} // namespace vendaria
