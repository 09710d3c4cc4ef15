/*
 * Checks the one-line description of a workstation, first from fixed facts where the whole text is
 * known, then from the running machine where just its shape can be tested.
 */
#include "foundation/Workstation.h"

#include <gtest/gtest.h>

using namespace vendaria;

TEST(Workstation, Format) {
    TWorkstationFacts facts;
    facts.computerName = "KASA-02";
    facts.macAddresses = {{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e},
                          {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01},
                          {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}};
    facts.ipAddresses = {"10.0.0.7", "192.168.1.20"};
    facts.userName = "ivanova";
    facts.volumeLabel = "SYSTEM";
    facts.hostName = "kasa-02.obshtina.local";
    // The repeated MAC address appears once. Each MAC address is followed by a line break, while
    // IP addresses have commas between them and none at the end.
    EXPECT_EQ(FormatWorkstation(facts),
              "KASA-02 :MAC=001a2b3c4d5e\r\ndeadbeef0001\r\n;IP=10.0.0.7,192.168.1.20;"
              "WL:ivanova;Vol=SYSTEM;Host=kasa-02.obshtina.local");

    TWorkstationFacts bare;
    bare.computerName = "UnkComputer";
    bare.userName = "UnkUser";
    // Missing facts leave their labels in place, so the layout stays the same.
    EXPECT_EQ(FormatWorkstation(bare), "UnkComputer :MAC=;IP=;WL:UnkUser;Vol=;Host=");
}

TEST(Workstation, DescribesThisMachine) {
    const TWorkstationFacts facts = QueryWorkstation();
    EXPECT_FALSE(facts.computerName.empty());
    EXPECT_FALSE(facts.userName.empty());
    const std::string text = DescribeWorkstation();
    EXPECT_TRUE(text.starts_with(facts.computerName + " :MAC=")) << text;
    for (const char* field : {";IP=", ";WL:", ";Vol=", ";Host="})
        EXPECT_NE(text.find(field), std::string::npos) << text;
}
