// What the campaign rules tell the player between turns, routed to the campaign interface: the
// news queue (its videos), the turn report (its records, pages and event icons) and the alerts
// that become the report's free-text icons.
#pragma once

#include <string>

// Installed with the campaign session.
void InstallCampaignReportServices();
// A free-text alert for the turn report.
void PostReportAlert(const std::string& text);
// A text of the table filled with the texts of the ids (-1: none), as the report lines read.
std::string ReportText(int textId, int firstNameTextId, int secondNameTextId = -1);
