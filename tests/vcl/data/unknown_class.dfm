object frmUnknownClass: TfrmUnknownClass
  Caption = 'Classe desconhecida'
  Visible = True
  object lblOk: TLabel
    Caption = 'ok'
  end
  object cmbTipo: TComboBoxNada
    Left = 8
  end
end
