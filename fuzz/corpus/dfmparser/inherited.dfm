inherited frmTstDerived: TfrmTstDerived
  Caption = 'Derivada'
  inherited btnAcao: TSpeedButton
    Caption = 'Derivada'
  end
end
