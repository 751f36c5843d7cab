-- Campaign turn hooks. The program calls them as methods: MANCampaign:OnTurnStart().

MANCampaign = {
	Turn = 0,
	Season = 1,          -- 1 spring, 2 summer, 3 autumn, 4 winter
	TurnsPerSeason = 3,
	WinterAttrition = 0.05,
}

function MANCampaign:OnLoad()
	self.Turn = 0
	self.Season = 1
end

function MANCampaign:OnTurnStart()
	self.Turn = self.Turn + 1
	self.Season = math.floor((self.Turn - 1) / self.TurnsPerSeason) % 4 + 1
end

-- Share of its men an army in the open loses at the end of a turn.
function MANCampaign:Attrition()
	if self.Season == 4 then return self.WinterAttrition end
	return 0
end
