inherited frmUnknownInherited: TfrmUnknownInherited
  Caption = 'Membro herdado desconhecido'
  inherited btnAcao: TSpeedButton
    Caption = 'ok'
  end
  inherited lblSumido: TLabel
    Caption = 'nunca existiu'
  end
end
