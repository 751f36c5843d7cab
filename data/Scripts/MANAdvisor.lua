-- The campaign advisor's choice of hint: the first rule whose test holds.

MANAdvisor = {
	Hint = "",
	Rules = {
		{ Test = function(c) return c.Turn == 1 end,  Hint = "FIRST_TURN" },
		{ Test = function(c) return c.Season == 4 end, Hint = "WINTER" },
	},
	DefaultHint = "NONE",
}

function MANAdvisor:OnTurnStart()
	self.Hint = self.DefaultHint
	for _, rule in ipairs(self.Rules) do
		if rule.Test(MANCampaign) then
			self.Hint = rule.Hint
			return
		end
	end
end
