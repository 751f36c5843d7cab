-- Battle hooks, called as methods: RTSBattle:OnBattleStart(), RTSBattle:OnBattleEnd().

RTSBattle = {
	Started = false,
	Battles = 0,
	Accuracy = 1.0,
}

function RTSBattle:OnBattleStart()
	self.Started = true
	self.Battles = self.Battles + 1
	self.Accuracy = RTSDifficulty:Get().Accuracy
end

function RTSBattle:OnBattleEnd()
	self.Started = false
end
